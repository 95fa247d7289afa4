#pragma once
// What the application side gives the layers below it once its loader and widgets exist: the
// hold-on layer's layout (its animation looping) and its confirm box. Called at start-up.
void installAppHooks();
