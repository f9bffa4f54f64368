# Lines of headless scripts (README, "The headless script") for the shell tests, in screen
# pixels. Source it; each function writes its lines to standard output.

# script_click X Y [BUTTONS [HOLD_MS]]: presses BUTTONS (1) over screen pixel X, Y, holds them
# for HOLD_MS (100) and lets go. The mouse driver's x is twice the column.
script_click() {
  local x=$1 y=$2 buttons=${3:-1} hold_ms=${4:-100}
  echo "mouse $((2 * x)) $y $buttons"
  echo "wait $hold_ms"
  echo "mouse $((2 * x)) $y 0"
}
