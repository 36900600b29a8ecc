#pragma once
// Key plans: the common shapes of index keys (character fields joined, DTOS of a date field, STR
// of numbers or of RECNO(), SUBSTR, UPPER, DESCEND, IIF on a field) written straight from the
// record bytes into a fixed-width key, with the bytes the evaluator would give. Parts of another
// shape go through the evaluator, as long as their width is fixed; a key whose width varies has
// no plan. Internal to the table engine: index builds use it for millions of keys.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/table/expr_program.h"

namespace platform::table::detail {

class KeyPlan {
  public:
    // Buffers a plan needs while it writes; one per thread.
    struct Workspace {
        std::string text;
        std::string scratch;
    };

    // The plan for a character key of `width` bytes; nullptr when the key has no plan. `own` is
    // the record pointer this table's field bindings follow: only those fields are read
    // straight from the record. The program must outlive the plan.
    static std::unique_ptr<KeyPlan> compile(const Program& program, const char* const* own, int width);

    // Writes the key of `record` (number `recno`) into out[0, width).
    void write(char* out, const char* record, uint32_t recno, Workspace& w) const;
    // false when a part goes through the evaluator: it reads the record through the field
    // bindings (the caller points them at `record` first) and must stay on one thread.
    bool pure() const { return pure_; }

    struct Segment;
    struct Condition;
    ~KeyPlan();

  private:
    KeyPlan() = default;
    const Program* program_ = nullptr;
    std::vector<Segment> segments_;
    bool pure_ = true;
};

}  // namespace platform::table::detail
