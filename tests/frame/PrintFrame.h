#pragma once

#include <ostream>

#include "frame/Frame.h"

namespace hopwick {

// Boxes and operations in test failures as their numbers.
inline void PrintTo(const PixelBox& box, std::ostream* out) {
    *out << "{" << box.x << ", " << box.y << ", " << box.width << ", " << box.height << "}";
}

// An operation as what it is, whose, and where.
inline void PrintTo(const DrawOp& op, std::ostream* out) {
    *out << "{kind " << static_cast<int>(op.kind) << ", object " << op.object << ", ";
    PrintTo(op.box, out);
    *out << "}";
}

}  // namespace hopwick
