# libresample is the accuracy and speed reference of the cabinet import; only the benchmark links
# it. Debian's libresample.pc leaves out the library itself, so it is found directly.
find_library(LIBRESAMPLE_LIBRARY resample REQUIRED)
find_path(LIBRESAMPLE_INCLUDE_DIR libresample.h REQUIRED)
lowrig_add_benchmark(ImportBenchmarks ImportBenchmarks.cpp CabinetImport ${LIBRESAMPLE_LIBRARY})
target_include_directories(ImportBenchmarks SYSTEM PRIVATE ${LIBRESAMPLE_INCLUDE_DIR})
lowrig_add_benchmark(FileBenchmarks FileBenchmarks.cpp Bundles BuiltInData)
lowrig_add_benchmark(ProtocolBenchmarks ProtocolBenchmarks.cpp DeviceProtocol SimulatedDevice)
lowrig_add_benchmark(SkinBenchmarks SkinBenchmarks.cpp UI)
add_dependencies(SkinBenchmarks LowrigResources)
target_compile_definitions(SkinBenchmarks PRIVATE LOWRIG_RESOURCES_BIN="${LOWRIG_RESOURCES_BIN}")
lowrig_add_benchmark(MainComponentBenchmarks MainComponentBenchmarks.cpp App)
add_dependencies(MainComponentBenchmarks LowrigResources)
target_compile_definitions(MainComponentBenchmarks PRIVATE LOWRIG_RESOURCES_BIN="${LOWRIG_RESOURCES_BIN}")
lowrig_add_benchmark(ParameterWriteBenchmarks ParameterWriteBenchmarks.cpp EditorService SimulatedDevice)
# Whole runs of lowrig-tool against sox converting the same response.
find_program(SOX_PROGRAM sox REQUIRED)
lowrig_add_benchmark(ToolStartBenchmarks ToolStartBenchmarks.cpp)
add_dependencies(ToolStartBenchmarks lowrig-tool)
target_compile_definitions(ToolStartBenchmarks PRIVATE
  LOWRIG_TOOL="$<TARGET_FILE:lowrig-tool>"
  LOWRIG_SOX="${SOX_PROGRAM}")
lowrig_add_benchmark(FitBenchmarks FitBenchmarks.cpp CabinetImport ResponsePlot)
# Whole runs of lowrig-tool device backup over the simulated device, against the wire floor.
lowrig_add_benchmark(BackupFloorBenchmarks BackupFloorBenchmarks.cpp SimulatedDevice)
add_dependencies(BackupFloorBenchmarks lowrig-tool)
target_compile_definitions(BackupFloorBenchmarks PRIVATE LOWRIG_TOOL="$<TARGET_FILE:lowrig-tool>")
# A library of 1,000 rigs opened, listed and searched, against reading every bundle.
lowrig_add_benchmark(RigLibraryBenchmarks RigLibraryBenchmarks.cpp Rigs Bundles)
