#pragma once
// Picture number formatting: a number laid out by a mask in which "#", "@", "*" and "$" are
// digit positions, "." and "," separators (the last one in the field is the decimal point, any
// earlier one a group separator) and "+" and "-" sign positions; every other character is copied.
// The result always has the mask's length, so report columns line up; a number that does not
// fit shows as stars in its digit positions.
//
// "@" fills the leading positions with "0" (and cancels the currency symbol), "*" fills them
// with "*"; of the two, the later one in the field wins. "$" asks for a "$" floating just left
// of the first digit. A negative value without a sign position in blank fill mode gets a
// floating "-" left of the currency symbol.
//
// The magnitude is rounded once, a first dropped digit of 5 or more rounding away from zero, at
// the last decimal the mask shows or at the 11th significant digit, whichever comes first;
// digits beyond the 11th significant one are 0. The rounding works on the shortest decimal text
// that reads back as the same double, so 0.125 gives 0.13 and 2.675 gives 2.68.
//
// NaN and infinities never fit: they give the stars of an overflow (NaN and +inf count as not
// negative for the sign positions, -inf as negative).

#include <string>
#include <string_view>

namespace varnex {

// The mask is taken by its first 255 characters; the result has the same length as that.
std::string FormatPicture(std::string_view mask, double value);

}  // namespace varnex
