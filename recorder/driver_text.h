// The driver's text for the calling thread's latest failure.
#pragma once

#include <string>

std::string DriverErrorText();
