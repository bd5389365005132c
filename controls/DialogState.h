#pragma once
// The three operations of a dialog whose state the application keeps
// between runs, keyed by the dialog's resource id: take over a stored block,
// the size of the block to store (0: nothing), and write it.
class DialogStateData {
public:
    virtual ~DialogStateData() = default;
    virtual bool setStateData(const void *data, int size) = 0;
    virtual int stateDataSize() = 0;
    virtual bool getStateData(void *destination, int size) = 0;
};

// The application's store of dialog states as the shared dialogs see it
// (they know no application object): the album program installs one at
// start; with none installed a dialog remembers nothing.
class DialogStateKeeper {
public:
    virtual ~DialogStateKeeper() = default;
    // Hands the stored block of the id to the dialog; false when there is none.
    virtual bool restoreDialogState(DialogStateData *dialog, int id) = 0;
    // Replaces the id's block by the dialog's.
    virtual void saveDialogState(DialogStateData *dialog, int id) = 0;
};
