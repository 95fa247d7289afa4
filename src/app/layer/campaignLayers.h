#pragma once
// Registers the campaign's home-scene content layers and the stage map under their names.
void installCampaignSubsystem();
