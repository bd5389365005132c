#pragma once
// Tool host commands that hand the page's events to a stroke command: the
// host's drafter takes the stroke command as the document's command, so
// every event of the target's stroke document reaches it.
#include "framework/tools/Pinsel.h"
#include "framework/tools/PinselCommands.h"

namespace QZ {

class Pinsel::CmdPath : public Pinsel::Cmd {
public:
    // Takes the stroke command (none allowed). Never a compose mode, so the
    // default drag aids never start and no bitmap is painted.
    explicit CmdPath(FStroke::Cmd *command) : Cmd(nullptr), strokeCommand(command) {}
    ~CmdPath() override;
    CmdPath(const CmdPath &) = delete;
    CmdPath &operator=(const CmdPath &) = delete;

    bool isTracking() const override;
    FStroke::Cmd *pathCommand() override { return strokeCommand; }

    FStroke::Cmd *strokeCommand; // owned
};

// Around the point-editing command of a drawing tool.
class Pinsel::CmdPathEdit2 : public Pinsel::CmdPath {
public:
    using CmdPath::CmdPath;
    // The wrapper of the shape command the edit command draws with (not owned).
    CmdPath *shapeCommand = nullptr;
};

// Around the three-point arc command.
class Pinsel::CmdPathFan2 : public Pinsel::CmdPath {
public:
    using CmdPath::CmdPath;
};

// Around a drag-a-box shape command.
class Pinsel::CmdPathRectBase : public Pinsel::CmdPath {
public:
    using CmdPath::CmdPath;
};

class Pinsel::CmdPathLine : public Pinsel::CmdPathRectBase {
public:
    using CmdPathRectBase::CmdPathRectBase;
};

class Pinsel::CmdPathOval : public Pinsel::CmdPathRectBase {
public:
    using CmdPathRectBase::CmdPathRectBase;
};

class Pinsel::CmdPathRect : public Pinsel::CmdPathRectBase {
public:
    using CmdPathRectBase::CmdPathRectBase;
};

} // namespace QZ
