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

// The share dialogs: share settings and a user's rights, with their
// controls.
#define IDD_MOUNT_SETTING 227
#define IDD_AUTHORITY 239
#define IDC_MOUNT_NAME 1016
#define IDC_MOUNT_RIGHTS 1047
#define IDC_AUTHORITY_TEXT 1048
#define IDC_AUTHORITY_LIST 1051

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

// The options dialog, its pages and their dialogs, and the setup wizard.
#define IDD_SETTING_GENERAL 226
#define IDD_OPTIONS 228
#define IDD_SETTING_SERVER 229
#define IDD_SETTING_LANGUAGE 232
#define IDD_SETTING_IPFILTER 234
#define IDD_IPFILTER_RULE 235
#define IDD_SETTING_THROTTLE 236
#define IDD_SETTING_ACCOUNT 240
#define IDD_MODIFY_ACCOUNT 241
#define IDD_WIZARD_INTRO 243
#define IDD_WIZARD_OUTRO 244
#define IDD_SETTING_SKIN 248
#define IDD_WIZARD_STEP2 249
#define IDD_SETTING_PLUGIN 250

#define IDC_OPTION_GROUP 1009
#define IDC_OPTION_LIST 1012
#define IDC_BOOT_ON_TRAY 1002
#define IDC_VERSION_CHECK 1010
#define IDC_AUTORUN 1035
#define IDC_WIZARD_BUTTON 1064
#define IDC_PORT 1000
#define IDC_HIDDEN_FILES 1001
#define IDC_CURRENT_PORT 1002
#define IDC_WRITE_LOG 1003
#define IDC_HOST_NAME 1005
#define IDC_ROOT_LISTING 1006
#define IDC_TEST_BUTTON 1015
#define IDC_LAN_RADIO 1041
#define IDC_PUBLIC_RADIO 1042
#define IDC_HOST_RADIO 1043
#define IDC_LAN_ADDRESS 1045
#define IDC_LANGUAGE_LIST 1017
#define IDC_RULE_LIST 1021
#define IDC_RULE_ADD 1022
#define IDC_RULE_MODIFY 1023
#define IDC_RULE_DELETE 1024
#define IDC_RULE_UP 1025
#define IDC_RULE_DOWN 1026
#define IDC_RULE_PATTERN 1028
#define IDC_RULE_ALLOW 1029
#define IDC_RULE_DENY 1030
#define IDC_UPLOAD_LIMIT_ON 1031
#define IDC_UPLOAD_LIMIT 1032
#define IDC_DOWNLOAD_LIMIT_ON 1035
#define IDC_DOWNLOAD_LIMIT 1036
#define IDC_CONNECTION_LIMIT_ON 1037
#define IDC_CONNECTION_LIMIT 1038
#define IDC_PER_IP_LIMIT_ON 1039
#define IDC_PER_IP_LIMIT 1040
#define IDC_ACCOUNT_LIST 1050
#define IDC_ACCOUNT_ADD 1054
#define IDC_ACCOUNT_MODIFY 1055
#define IDC_ACCOUNT_DELETE 1056
#define IDC_ACCOUNT_ID 1055
#define IDC_ACCOUNT_PASSWORD 1057
#define IDC_SKIN_LIST 1062
#define IDC_PLUGIN_LIST 1067
#define IDC_WIZARD_INTERNET 1066
#define IDC_WIZARD_INTRANET 1067
