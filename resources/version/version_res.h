// Resource ids of Version, shared by the .rc file and the code.
#pragma once

// The program's icon, also shown by the update notice.
#define IDI_VERSION 103

// The update notice.
#define IDD_UPD_NOTICE 104
#define IDC_NOTICE_PICTURE 1001
#define IDC_NOTICE_DOWNLOAD 1002
#define IDC_NOTICE_IGNORE 1003
#define IDC_NOTICE_ICON 1004

// The progress window shown while the download is handed to the browser.
#define IDD_UPD_PROGRESS 105
#define IDC_PROGRESS_LOGO 1004
#define IDC_PROGRESS_LIST 1006
