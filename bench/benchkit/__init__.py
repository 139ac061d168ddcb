"""The benchmark's parts: its own X and sound servers, the programs it starts and what it reads from them."""
