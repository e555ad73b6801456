// The status texts Develio hands over, recorded in order for tests that follow what the program reported.
#pragma once
#include <string>
#include <vector>

#include "seam_scope.h"
#include "status_bar.h"

// While one lives, every text given to status_set_text is appended to texts (null as ""), with or
// without a status bar. Records nest: the one made last records, and the observer in place before it
// is back when it goes.
struct status_record {
    std::vector<std::wstring> texts;
    status_record();
    ~status_record();
    status_record(const status_record &) = delete;
    status_record &operator=(const status_record &) = delete;
    // The last text handed over; "" when none was.
    std::wstring last() const;
    void clear() { texts.clear(); }

private:
    seam_scope<status_observer_calls> seam_{status_observer};
    status_record *outer_;
};
