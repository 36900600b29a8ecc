// Fuzz target: the xBase expression parser, which reads the key expressions of index headers that
// other programs wrote. Any text must compile or fail with an ExprError; what compiles must
// evaluate and give its key without a crash.
#include <cstdint>
#include <fstream>
#include <stdexcept>

#include "fuzz_files.h"
#include "platform/table/expr.h"

using namespace platform;
using namespace platform::table;

namespace {

// One record of four fields under any alias, as an index of a foreign table would bind them.
class OneRecord : public Binder {
  public:
    std::optional<FieldBinding> bind_field(std::string_view, std::string_view name) override {
        for (const auto& [def, value] : fields)
            if (def.name == name) return FieldBinding{def, [v = value] { return v; }};
        return std::nullopt;
    }
    Date today() override { return Date::from_ymd(2024, 1, 15); }

    std::vector<std::pair<FieldDef, Value>> fields = {
        {{"MAG", FieldType::Character, 1, 0}, Value(std::string("1"))},
        {{"INDEKS", FieldType::Character, 8, 0}, Value(std::string("A0001   "))},
        {{"CENA", FieldType::Numeric, 10, 2}, Value(Decimal(125) / Decimal(100))},
        {{"DATA", FieldType::Date, 8, 0}, Value(Date::from_ymd(2024, 1, 31))},
        {{"ZAP", FieldType::Logical, 1, 0}, Value(true)},
    };
};

void write_seeds(const std::filesystem::path& dir) {
    const char* seeds[] = {"MAG+INDEKS", "DTOS(DATA)+IIF(ZAP,\"A\",\"B\")+STR(CENA,10,2)",
                           "UPPER(SUBSTR(INDEKS,2,3))+DESCEND(DTOS(DATA))", "LEFT(TRIM(INDEKS),4)+RIGHT(MAG,1)",
                           "VAL(MAG)*2 > CENA .AND. .NOT. EMPTY(INDEKS)"};
    int n = 0;
    for (const char* s : seeds) std::ofstream(dir / ("seed" + std::to_string(n++) + ".txt"), std::ios::binary) << s;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (seed_folder()) write_seeds(seed_folder());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size > 4096) return 0;  // a key expression is at most a few hundred bytes
    OneRecord record;
    try {
        Expression e = Expression::compile(std::string_view(reinterpret_cast<const char*>(data), size), record);
        (void)e.eval();
        std::string key = e.key();
        if (static_cast<int>(key.size()) != e.key_width()) std::abort();  // keys have the declared width
        (void)e.key_of(e.eval());
    } catch (const ExprError&) {
        // bad text is the expected outcome for most inputs
    } catch (const DecimalOverflow&) {
        // a number out of range while evaluating
    } catch (const std::domain_error&) {
        // a division by zero while evaluating
    }
    return 0;
}
