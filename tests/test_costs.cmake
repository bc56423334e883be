# ctest -j starts the costliest tests first, but a fresh build folder has no timings of its own
# yet, so the longest tests started last and a run ended on them alone. These are their seconds
# (the longer of a Release and an AddressSanitizer run, two cores); once ctest has timed a run
# in this folder, its own figures order the rest. A name no test has any more is passed over; a
# parameterised test's name ends in GoogleTest's note of its parameter.
set(costs
  Monkey.RandomInputKeepsEveryInvariant 119
  PackCheck.DemoPackIsCompleteAndClean 72
  PackCheck.BrokenCopyGivesOneLinePerProblem 72
  GuidedDemo.ReachesEveryMilestoneAndLeavesScreensRecordAndLog 52
  "Sizes/LabelContrast.EveryScreen/1280x720  # GetParam() = 1280x720" 50
  "Sizes/LabelContrast.EveryScreen/768x1024  # GetParam() = 768x1024" 45
  "Sizes/LabelContrast.EveryScreen/1024x768  # GetParam() = 1024x768" 45
  Monkey.ASeedReplaysExactly 48
  Soak.CameraScenesRunRoundAfterRoundWithoutGrowing 41
  "Sizes/LabelContrast.EveryScreen/720x1280  # GetParam() = 720x1280" 41
  "Code/ExactOrbCode.IdenticalOnTheDemoPackCardsPagesAndCameraFrames/portable  # GetParam() = false" 38
  PackCheck.BadModelsAreFoundAndNamesCannotForgeLines 33
  CourseTable.PackNewFromATableSpeaksAndRefusesMistakes 33
  ColouringScenario.OnTheWebcamTheModelFollowsAPageMovedAtAChildsPace 25
  FarViews.FindFarWebcamCardsTheSharpFullSizeTrainingMisses 25
  GuidedDemo.AnUnreadableColouringModelIsAFailedMilestone 23
  PrintCommand.SmallPdfAndAChoiceOfWhatToPrint 19
  CameraFailures.TheSceneRunsOnAndNamesTheFailure 16)
while(costs)
  list(POP_FRONT costs name cost)
  set_tests_properties(${name} PROPERTIES COST ${cost})
endwhile()
