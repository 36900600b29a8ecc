#pragma once
// A table visited by a routine that must leave it as it found it: on entry its area is selected
// (and the order set when one is given); on leaving, the table gets its order and record back and
// the area selected before is selected again.

#include <string_view>

#include "data/engine.h"

namespace sklad {

class TableScope {
  public:
    // `order` -1 keeps the order in force. The alias must be open (SELECT(alias) != 0).
    explicit TableScope(std::string_view alias, int order = -1) {
        DBSELECTAREA(alias);
        area_ = SELECT();
        order_ = INDEXORD();
        recno_ = RECNO();
        if (order >= 0) ORDSETFOCUS(order);
    }
    ~TableScope() {
        DBSELECTAREA(area_);
        ORDSETFOCUS(order_);
        DBGOTO(recno_);
        DBSELECTAREA(before_);
    }
    TableScope(const TableScope&) = delete;
    TableScope& operator=(const TableScope&) = delete;

  private:
    int before_ = SELECT();
    int area_ = 0;
    int order_ = 0;
    long recno_ = 0;
};

}  // namespace sklad
