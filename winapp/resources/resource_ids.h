// Resource numbers shared by the resource script and the window.
#pragma once

#define IDI_ROSTERMILL 1
#define IDB_PICTURE 2
