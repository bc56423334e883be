# ctest -j starts the costliest tests first, but a fresh build folder has no timings of its own
# yet, so the longest tests started last and a run ended on them alone. These are their seconds
# in an AddressSanitizer run on two cores (the slower build; a few estimated from Release, for the
# order alone); once ctest has timed a run in this folder, its own figures order the rest. A name
# no test has any more is passed over; a parameterised test's name ends in GoogleTest's note of
# its parameter.
set(costs
  Monkey.RandomInputKeepsEveryInvariant 320
  Monkey.ASeedReplaysExactly 180
  "Sizes/LabelContrast.EveryScreen/768x1024  # GetParam() = 768x1024" 120
  PackCheck.DemoPackIsCompleteAndClean 100
  PackCheck.BrokenCopyGivesOneLinePerProblem 90
  "Code/ExactOrbCode.IdenticalOnTheDemoPackCardsPagesAndCameraFrames/portable  # GetParam() = false" 70
  CameraFailures.TheSceneRunsOnAndNamesTheFailure 66
  FarViews.FindFarWebcamCardsTheSharpFullSizeTrainingMisses 65
  GuidedDemo.AnUnreadableColouringModelIsAFailedMilestone 58
  "Sizes/LabelContrast.EveryScreen/1024x768  # GetParam() = 1024x768" 57
  "Sizes/LabelContrast.EveryScreen/1280x720  # GetParam() = 1280x720" 55
  PackCheck.BadModelsAreFoundAndNamesCannotForgeLines 43
  PrintCommand.SmallPdfAndAChoiceOfWhatToPrint 40
  GuidedDemo.ReachesEveryMilestoneAndLeavesScreensRecordAndLog 38
  ColouringScenario.OnTheWebcamTheModelFollowsAPageMovedAtAChildsPace 37
  Soak.CameraScenesRunRoundAfterRoundWithoutGrowing 36
  CardViewerScenario.ACardHeldFarOffUnlocksThroughTheSearchWindows 36
  PackCheck.EveryFixedAssetIsChecked 34
  CourseTable.PackNewFromATableSpeaksAndRefusesMistakes 34
  CameraGuide.AWrongCardIsAnsweredWithinThreeSecondsAndTheRightCardUnlocksAsFast 30
  "Sizes/LabelContrast.EveryScreen/720x1280  # GetParam() = 720x1280" 26
  CourseTable.DemoPackRoundTripsThroughTheTables 24
  HostileCourse.PackNewAndCheckInAFolderDeeperThan250Characters 23)
while(costs)
  list(POP_FRONT costs name cost)
  set_tests_properties(${name} PROPERTIES COST ${cost})
endwhile()
