#pragma once
// Templates and controls of the album's dialogs.
#define IDD_ARRANGE_ROT_VALUE 170
#define IDC_ROT_ANGLE 1054
#define IDC_ROT_CLOCKWISE 1055
#define IDC_ROT_COUNTER 1056
