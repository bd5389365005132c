/*
 * Deletes the owned stroke command and passes the tracking query to it, answering false without
 * one.
 */
#include "framework/tools/CmdPath.h"

#include "framework/stroke/Cmd.h"

namespace QZ {

Pinsel::CmdPath::~CmdPath() { delete strokeCommand; }

bool Pinsel::CmdPath::isTracking() const { return strokeCommand && strokeCommand->isTracking(); }

} // namespace QZ
