#pragma once
// A demonstration data folder made with the program's own routines: a firm, its supervisor and two
// operators, the working set of document kinds, stock cards with prices and bar codes, and
// contractors of every class with valid tax numbers and Polish names. The working directory is
// the new, empty folder.

#include <functional>
#include <string>
#include <vector>

namespace sklad {

struct DemoOptions {
    int cards = 200;
    int contractors = 40;  // per class with settlements
    unsigned seed = 1;
};

struct DemoOperator {
    std::string number, name, password;
};

struct DemoResult {
    std::string error;                     // empty when the folder was made
    std::string period;                    // "MM.YY"
    std::vector<DemoOperator> operators;   // the supervisor first; passwords shown once
    int cards = 0, contractors = 0;
};

// `progress(done, total)` is called as records are made.
DemoResult make_demo_folder(const DemoOptions& options, const std::function<void(int, int)>& progress = {});

// A valid Polish tax number (ten digits, the last the weighted checksum), written "123-456-32-18".
std::string demo_nip(unsigned long long nine_digits);

}  // namespace sklad
