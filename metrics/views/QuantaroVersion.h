// The version symbols of the metrics chart library.
#pragma once

extern "C" {
extern const double QuantaroVersionNumber;           // 1.0
extern const unsigned char QuantaroVersionString[];  // "@(#)PROGRAM:Quantaro  PROJECT:Quantaro-1\n"
}
