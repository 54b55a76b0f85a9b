#pragma once
// The datarefs the X-Plane link's tests run against, natively and under Windows, in the stand-in
// table's text format: one of each type, one of them read-only.
namespace km::fakes {

constexpr const char* XplaneTestTable = "sim/int int rw 42\n"
                                        "sim/float float rw 1.5\n"
                                        "sim/double double ro 47.25\n"
                                        "sim/ints intarray rw 1 2 3\n"
                                        "sim/floats floatarray rw 0.5 0.25\n"
                                        "sim/tail data rw N123KM\n";

} // namespace km::fakes
