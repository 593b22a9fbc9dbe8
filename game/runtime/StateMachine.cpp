/*
 * Range checks that throw before a bad index can reach a state array; only the target check admits
 * -1.
 */
#include "game/runtime/StateMachine.h"

#include "engine/core/Exceptions.h"

namespace App {

void CheckStateIndex(int index, int count)
{
    if (index < 0 || index >= count) {
        throw TorvUtil::ArgumentException();
    }
}

void CheckTargetIndex(int index, int count)
{
    if (index < -1 || index >= count) {
        throw TorvUtil::ArgumentException();
    }
}

}  // namespace App
