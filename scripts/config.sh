# Which build folder and configuration the scripts use.  The default build is
# build/; VEZI_SANITIZE=1 selects the checking build in build-sanitize/
# (AddressSanitizer and UndefinedBehaviorSanitizer).
if [ "${VEZI_SANITIZE:-0}" = "1" ]; then
  VEZI_BUILD_DIR=build-sanitize
  VEZI_CMAKE_ARGS=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEZI_SANITIZE=ON)
else
  VEZI_BUILD_DIR=build
  VEZI_CMAKE_ARGS=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEZI_SANITIZE=OFF)
fi
