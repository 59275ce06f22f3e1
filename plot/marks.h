#pragma once
// Reading and setting the check marks of a window's record; a control missing from the
// record (or no record) counts as unchecked.
#include "platform/controls.h"

namespace zk {

inline bool isChecked(const Handles* record, const char* tag) {
    const Control* c = record ? record->find(tag) : nullptr;
    return c && c->checked();
}
inline bool isChecked(const Handles& record, const char* tag) { return isChecked(&record, tag); }

inline void setCheckMark(Handles& record, const char* tag, bool on) {
    if (Control* c = record.find(tag)) c->setChecked(on);
}

} // namespace zk
