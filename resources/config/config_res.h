// Resource ids of Config, shared by the .rc file and the code.
#pragma once

// Document icons of the associated file types (DefaultIcon names them by number).
#define IDI_DOC_PVX 104
#define IDI_DOC_IMAGE 105
#define IDI_DOC_JPEG 106
#define IDI_DOC_GIF 113
#define IDI_DOC_J2K 114
#define IDI_DOC_RAW 116

// Main dialog, shown when Config is started without a switch.
#define IDD_CFG_MAIN 100
#define IDC_MAIN_FILETYPES 1101
#define IDC_MAIN_PLUGINS 1102
#define IDC_MAIN_LANGUAGE 1103
#define IDC_MAIN_HELP 1104

// File associations dialog.
#define IDD_ASSOC 103
#define IDC_ASSOC_ALL 1001
#define IDC_ASSOC_NONE 1002
#define IDC_ASSOC_LIST 1010

// Config's icon, drawn beside plug-ins and human translations.
#define IDI_CONFIG 108
// The check-box strip of the associations list: the ticked and the empty box, 16 x 16 each.
#define IDB_CHECK_STRIP 115

// Plug-in manager.
#define IDD_PLUGINS 109
#define IDC_PLUG_ABOUT 1001
#define IDC_PLUG_CONFIGURE 1002
#define IDC_PLUG_ADD 1003
#define IDC_PLUG_UNINSTALL 1004
#define IDC_PLUG_HELP 1005
#define IDC_PLUG_LIST 1010

// Language dialog.
#define IDD_LANGUAGE 117
#define IDC_LANG_ADD 1001
#define IDC_LANG_REMOVE 1002
#define IDC_LANG_LIST 1010
#define IDC_LANG_DEFAULT 1021
#define IDC_LANG_FILE 1022
