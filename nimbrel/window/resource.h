// Ids of the window's resource script (resources/Nimbrel.rc.in) and of its
// commands, shared by the script and the code. Plain defines, so that the
// resource compiler reads them too.
#pragma once

// The frame class: icon, title and accelerators; also the main toolbar.
#define IDR_MAINFRAME 128
#define IDI_TRAY 224

// Dialogs.
#define IDD_ABOUTBOX 100
#define IDD_INIT 233
#define IDD_CHECK_MESSAGE_BOX 238
#define IDD_URL_MESSAGE_BOX 242

// Menus: the tray menu and the share view's context menu.
#define IDR_TRAY_MENU 215
#define IDR_MOUNT_MENU 230

// Toolbars (type 241) and their bitmaps: the first of a pair has 32 bits
// with alpha, the second 24 bits masked with magenta.
#define IDR_MAIN_TOOLBAR 128
#define IDB_MAIN_TOOLBAR_OLD 129
#define IDR_LOGO_TOOLBAR 210
#define IDB_LOGO_TOOLBAR_OLD 211
#define IDR_ADDRESS_TOOLBAR 208
#define IDB_ADDRESS_TOOLBAR_OLD 209
#define IDR_SHARE_TOOLBAR 204
#define IDB_SHARE_TOOLBAR_OLD 205
#define IDR_TRANSFER_TOOLBAR 206
#define IDB_TRANSFER_TOOLBAR_OLD 207
#define IDR_LOG_TOOLBAR 202
#define IDB_LOG_TOOLBAR_OLD 203

// Image strips of the views (magenta is transparent).
#define IDB_TABS 200
#define IDB_LOG_LEVELS 201
#define IDB_MISSING_SHARE 212
#define IDB_FILE_SHARE 213
#define IDB_FOLDER_SHARE 214
#define IDB_TRANSFER_ROWS 225

// Strings: the status bar's idle text and its panes' first texts.
#define IDS_IDLE_MESSAGE 57345
#define IDS_PANE_SPEED 130
#define IDS_PANE_CONNECTIONS 131
#define IDS_PANE_STATE 132

// Commands.
#define ID_SERVER_ONOFF 32772
#define ID_OPTIONS 32773
#define ID_ADD_SHARE 32774
#define ID_APP_EXIT 32775
#define ID_REMOVE_SHARES 32776
#define ID_SHARE_SETTINGS 32777
#define ID_LOG_FILTER 32778
#define ID_CLEAR_LOG 32779
#define ID_DISCONNECT 32780
#define ID_SPEED_LIMIT 32781
#define ID_COPY_ADDRESS 32782
#define ID_BROWSE 32783
#define ID_SELECT_ONE_SHARE 32787
#define ID_COPY_WEB_ADDRESS 32792
#define ID_RENAME_SHARE 32794
#define ID_RESTORE 32795
#define ID_LOGO_ABOUT 32796
#define ID_APP_ABOUT 57664

// Controls.
#define IDC_ADDRESS_EDIT 0xE901
#define IDC_MOUNT_LIST 1501
#define IDC_LANGUAGE 1018
#define IDC_CHECK_MESSAGE 1039
#define IDC_CHECK_BOX 1040
#define IDC_URL_MESSAGE 1060
#define IDC_URL_LINK 1040
#define IDC_ABOUT_TEXT 1061
#define IDC_ABOUT_LINK 1059
