// The recording status observer.
#include "status_record.h"

namespace {
status_record *recording;

void record_text(const wchar_t *text)
{
    if (recording)
        recording->texts.push_back(text ? text : L"");
}
} // namespace

status_record::status_record() : outer_(recording)
{
    recording = this;
    status_observer.text = record_text;
}

status_record::~status_record()
{
    recording = outer_;
}

std::wstring status_record::last() const
{
    return texts.empty() ? std::wstring() : texts.back();
}
