/*
 * Defines two constants, given external linkage by the header's extern declarations.
 */
#include "metrics/views/QuantaroVersion.h"

extern "C" {
const double QuantaroVersionNumber = 1.0;
const unsigned char QuantaroVersionString[] = "@(#)PROGRAM:Quantaro  PROJECT:Quantaro-1\n";
}
