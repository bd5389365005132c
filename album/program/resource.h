#pragma once
// Resource ids of the album program's own script.

// The document template: its strings.
#define IDR_LUMORO_DOC 129
