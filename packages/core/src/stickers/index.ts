export * from './meme-catalog.ts';
export * from './meme-catalog-store.ts';
export * from './custom-meme-store.ts';
export * from './custom-meme-errors.ts';
export * from './custom-meme-batch.ts';
export * from './custom-meme-summary.ts';
export * from './random-sticker-settings.ts';
export * from './custom-meme-deps.ts';
