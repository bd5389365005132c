#pragma once

namespace QZ {
namespace FStroke {

class Basis;

// The editor attached to a document: runs the edit operations and gathers
// their undo records into steps. The document keeps a back pointer to it.
class Drafter {
public:
    Drafter() = default;
    // Detaches from its document.
    virtual ~Drafter();
    Drafter(const Drafter &) = delete;
    Drafter &operator=(const Drafter &) = delete;

    // Clears the previous document's back pointer, attaches to doc (none
    // detaches) and tells its views the edit mode.
    void setBasis(Basis *doc);

    Basis *basis = nullptr;
    bool editMode = false;
};

} // namespace FStroke
} // namespace QZ
