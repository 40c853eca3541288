#!/bin/sh
# The program of the test archives: leaves a marker beside itself, so a test sees that it was started.
touch "$(dirname "$0")/update-started"
