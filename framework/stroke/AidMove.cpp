#include "framework/stroke/AidMove.h"

namespace QZ {
namespace FStroke {

void AidMove::run(Drafter &) { done = 1; }

} // namespace FStroke
} // namespace QZ
