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
