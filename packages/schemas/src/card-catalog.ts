/** Version of the card layout language this client renders; sent as the `cardCatalog` query value. */
export const CARD_CATALOG_VERSION = 5;
