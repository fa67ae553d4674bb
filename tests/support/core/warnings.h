#pragma once

// Makes the running test function fail on any Qt warning but the few that
// the platform or the engine is known to give (warnings.cpp lists them, each
// with its reason). Every test calls it from init().
void FailOnUnexpectedWarnings();
