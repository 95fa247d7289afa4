# Read by ctest after the test lists: tests that take seconds start first, also in a fresh tree
# that has no timings of an earlier run (ctest then starts tests in the order they are listed).
# A name no test has any more is passed over.
set_tests_properties(
  GameHostTest.UpdatesThenStartsTheGameFromTheVerifiedPackage
  GameHostTest.WithoutUpdatingTheInstalledUpdateRuns
  GameHostTest.ANewUpdateProgramLoadsOnceAndADamagedPackageIsRefused
  PROPERTIES COST 8)
set_tests_properties(
  Programs.HelpListsTheFlagsAndAnUnknownFlagIsAnError
  LauncherTest.AKillBeforeAnyStepOfAnUpdateLeavesOneWholeVersion
  ExploreScreens.DrawnOffScreenWithEveryPicture
  PROPERTIES COST 4)
