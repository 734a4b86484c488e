/** Shells each side gets for a friend who joins through an invitation (the server pays it as "PAIR_SUCCESS"). */
export const PAIR_REWARD_SHELLS = 50;
