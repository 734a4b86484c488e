export * from './attached-card.ts';
export * from './card-actions.ts';
export { cardTreeHasMessageBody, resolveCardTree, MAX_CARD_LIST_ITEMS, type CardResolveOptions } from './card-tree.ts';
export * from './card-types.ts';
export * from './card-op-ids.ts';
export * from './new-page-href.ts';
export * from './card-state.ts';
export * from './card-sync.ts';
export * from './cards-api.ts';
