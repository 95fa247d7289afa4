#pragma once
// Registers the recruit scene, the card-score shop and the arm picker under their names.
void installRecruitSubsystem();
