#pragma once
// The portable part of the class library: objects and run-time classes,
// exceptions, strings, values, collections, files and archives. Builds on
// both trees; no Win32 header beyond the base types.
#include "platform/mfc/Archive.h"
#include "platform/mfc/Array.h"
#include "platform/mfc/Exception.h"
#include "platform/mfc/File.h"
#include "platform/mfc/FileFind.h"
#include "platform/mfc/Geometry.h"
#include "platform/mfc/List.h"
#include "platform/mfc/Map.h"
#include "platform/mfc/Object.h"
#include "platform/mfc/String.h"
#include "platform/mfc/Time.h"
