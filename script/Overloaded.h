#pragma once

namespace hopwick::sim {

// One visitor for a std::variant out of several lambdas.
template <typename... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <typename... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace hopwick::sim
