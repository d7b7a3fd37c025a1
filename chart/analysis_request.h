// Which points of which traces an analysis takes: the newest block or the span on screen for the
// spectrum, cursor A to B or the span on screen for the table.
#ifndef TOVANEK_CHART_ANALYSIS_REQUEST_H
#define TOVANEK_CHART_ANALYSIS_REQUEST_H

#include <vector>

#include "chart/sample_copier.h"
#include "chart/trace_analysis.h"

namespace tovanek::chart {

class ChartViewport;

// Fills `request.traces` (one entry per shown trace, its sample vectors empty, reusing the buffers of
// `spare`) and the request's span, and says what to copy into it. The other fields are the caller's.
std::vector<CopyJob> PlanRequest(ChartViewport &chart, AnalysisRequest &request, std::vector<TraceSamples> &spare);

}  // namespace tovanek::chart

#endif
