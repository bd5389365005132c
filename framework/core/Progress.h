#pragma once

namespace QZ {

// Progress of a long operation in nested stages. A stage spreads one step of
// the stage around it over its own total; callers pair beginStage with
// endStage and advance only inside a stage. The tool host implements it and
// decides when progress is shown; the framework only reports steps.
class Progress {
public:
    virtual ~Progress() = default;
    // Moves on by steps of the innermost stage. Throws ErrCancelled when
    // the user cancels; the operation then stops where it was.
    virtual void advance(int) {}
    // Opens a stage of total steps (title may be null) and returns the new
    // depth. No failure.
    virtual int beginStage(int, const char *) { return 0; }
    // Closes the innermost stage; at depth 0 nothing happens. No failure.
    virtual void endStage() {}
    // Abandons the run (every stage) without finishing it. No failure.
    virtual void resetProgress() {}
    // The detail text under the title (null empties it); the display's
    // answer while it is shown, else 0.
    virtual int setProgressText(const char *) { return 0; }
};

// A stage on a progress object (none allowed), closed however the scope
// ends, so that a failure part-way leaves the host's stages as they were.
class ProgressStage {
public:
    ProgressStage(Progress *progress, int total) : progress_(progress)
    {
        if (progress_)
            progress_->beginStage(total, nullptr);
    }
    ~ProgressStage()
    {
        if (progress_)
            progress_->endStage();
    }
    ProgressStage(const ProgressStage &) = delete;
    ProgressStage &operator=(const ProgressStage &) = delete;
    void step()
    {
        if (progress_)
            progress_->advance(1);
    }

private:
    Progress *progress_;
};

} // namespace QZ
