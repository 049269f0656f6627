# Stands in for a validator that was not installed when the build was set up.
message(FATAL_ERROR "${PROGRAM} is not installed; it is in scripts/packages-test.txt "
                    "(apt-get install it, then configure the build again)")
