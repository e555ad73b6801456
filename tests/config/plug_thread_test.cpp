// Plug-in jobs left running past their deadline: with every slot held no further plug-in code runs, and a
// plug-in that could not be asked is told apart from one that is no plug-in.
#include <gtest/gtest.h>

#include <string>

#include "job_slots.h"
#include "plug_info.h"
#include "plug_thread.h"
#include "test_util.h"

namespace {

volatile LONG extra_runs;

void count_run(void *)
{
    InterlockedIncrement(&extra_runs);
}

TEST(PlugJobs, WithEverySlotHeldNoFurtherJobRunsUntilOneEnds)
{
    extra_runs = 0;
    const plug_job_spec extra = {count_run, nullptr, 0, nullptr, nullptr};
    {
        held_job_slots held;
        ASSERT_EQ(held.filled, held.started) << "each held job began";
        EXPECT_EQ(PLUG_JOB_SLOTS, plug_jobs_running());
        for (int again = 0; again < 2; ++again)
            EXPECT_EQ(PLUG_JOB_NOT_RUN, plug_job_run(&extra)) << "job " << PLUG_JOB_SLOTS + 1 + again;
        Sleep(100);
        EXPECT_EQ(0, extra_runs);
        EXPECT_EQ(PLUG_JOB_SLOTS, plug_jobs_running());
    }
    // The slots of jobs that ended are free again.
    EXPECT_EQ(PLUG_JOB_DONE, plug_job_run(&extra));
    EXPECT_EQ(1, extra_runs);
}

std::wstring standin(const wchar_t *name)
{
    return test_bin_dir() + L"\\standins\\plugins\\" + name;
}

TEST(PlugJobs, APlugInThatCouldNotBeAskedIsShownAsNotAskedWithTheReason)
{
    HWND w = CreateWindowW(L"STATIC", L"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    {
        held_job_slots held;
        plug_item_desc d;
        plug_describe(standin(L"valid.dll").c_str(), &d);
        EXPECT_EQ(PLUG_NOT_ASKED_NO_SLOT, d.asked);
        EXPECT_FALSE(d.loaded);
        EXPECT_EQ(PLUG_ICON_WARNING, d.icon);
        const std::wstring text = d.text;
        EXPECT_EQ(std::wstring::npos, text.find(L"NOT A VALID")) << text;
        EXPECT_EQ(0u, text.find(L"NOT ASKED: ")) << text;
        EXPECT_NE(std::wstring::npos, text.find(L"never returned")) << text;

        EXPECT_EQ(PLUG_ENTRY_NOT_ASKED, plug_run_dialog_entry(standin(L"valid.dll").c_str(), "plg_About", w));
        EXPECT_EQ(nullptr, GetPropW(w, L"kds_plugin_about"));
    }
    // Asked once a slot is free.
    plug_item_desc d;
    plug_describe(standin(L"valid.dll").c_str(), &d);
    EXPECT_EQ(PLUG_ASKED, d.asked);
    EXPECT_EQ(0u, std::wstring(d.text).find(L"Sample Filter\n")) << d.text;
    EXPECT_EQ(PLUG_ENTRY_CALLED, plug_run_dialog_entry(standin(L"valid.dll").c_str(), "plg_About", w));
    EXPECT_EQ((HANDLE)1, GetPropW(w, L"kds_plugin_about"));
    DestroyWindow(w);
}

} // namespace
