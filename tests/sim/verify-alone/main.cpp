// The verifier as a server's worker links it: the script layer and the core
// alone. Verifies standard input and prints the line or the error.
#include <iostream>
#include <iterator>
#include <string>

#include "script/Verify.h"

int main() {
    const std::string script(std::istreambuf_iterator<char>(std::cin), {});
    const hopwick::sim::Verdict verdict = hopwick::sim::Verify(script);
    if (verdict.run) {
        std::cout << hopwick::sim::VerifyLine(*verdict.run) << '\n';
    } else {
        std::cerr << verdict.error << '\n';
    }
    return verdict.status;
}
