/*
 * Holds the one shared view state, built on first use.
 */
#include "shell/ViewState.h"

ViewState& TheViewState()
{
    static ViewState state;
    return state;
}
