#pragma once
// Hangs up a dial-up connection that the program made (only the Japanese layout dials up),
// showing the notice on the connection check window meanwhile, and unloads the dial-up and
// check windows. It never runs a connection check and never waits on the network.
void S_DialUp_Disconnect();
