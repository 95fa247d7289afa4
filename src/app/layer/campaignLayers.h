#pragma once
// Registers the campaign's home-scene content layers under their names.
void installCampaignSubsystem();
