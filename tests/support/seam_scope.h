// Replacing a seam of the programs (a record of calls such as wnd_modal or time_clock) for one scope.
#pragma once

// Saves the record when made and puts it back when it goes, however the test leaves the scope; the test
// replaces members of the record in between.
template <class T> class seam_scope {
public:
    explicit seam_scope(T &seam) : seam_(seam), saved_(seam) {}
    ~seam_scope() { seam_ = saved_; }
    seam_scope(const seam_scope &) = delete;
    seam_scope &operator=(const seam_scope &) = delete;

private:
    T &seam_;
    T saved_;
};
