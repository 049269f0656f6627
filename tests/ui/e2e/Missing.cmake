# Stands in for the end-to-end test when its tools were not installed.
message(FATAL_ERROR "${PROGRAMS} not found; they are in scripts/packages-test.txt "
                    "(apt-get install them, then configure the build again)")
