import type { QueryMap } from '../http/request-url.ts';

/**
 * The island model's group request context: it gives the `X-Lurq-Group-Context` value for writes that name
 * one known group and learns group generations from responses. Inert until the island model installs it.
 */
export interface GroupRequestContext {
  headerFor(contextKey: string, path: string, body: unknown, query: QueryMap | undefined): string | null;
  observe(contextKey: string, userNo: string | null, data: unknown): void;
}

const inert: GroupRequestContext = { headerFor: () => null, observe: () => undefined };
let current: GroupRequestContext = inert;

export function configureGroupRequestContext(context: GroupRequestContext | null): void {
  current = context ?? inert;
}

export const getGroupRequestContext = (): GroupRequestContext => current;
