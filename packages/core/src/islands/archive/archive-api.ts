import { imMessageAroundPageSchema, imMessagePageSchema, imParticipantItemSchema, lazySchema } from '@lurq/schemas';
import { z } from 'zod';
import { parseStrict } from '../../errors/validation-error.ts';
import type { HttpClient, RequestOptions } from '../../http/http-types.ts';

/** The sizes the archive page reads in: a page of history, a page of search results, the window around a hit. */
export const ARCHIVE_PAGE_SIZE = 30;
export const ARCHIVE_SEARCH_SIZE = 20;
export const ARCHIVE_AROUND_SIZE = 15;

const archivePath = (spaceNo: string) => `/api/friend/archive/${encodeURIComponent(spaceNo)}`;

/** A page of history; it may name the island's people, since the archive has no other way to learn them. */
export const archivePageSchema = lazySchema(() =>
  imMessagePageSchema.extend({
    myParticipantId: z.string().nullish(),
    participants: z.array(imParticipantItemSchema).nullish(),
  }),
);
export type ArchivePage = z.output<typeof archivePageSchema>;

export function createArchiveApi(http: HttpClient) {
  return {
    async fetchMessages(
      spaceNo: string,
      query: { beforeSeq?: number; limit?: number } = {},
      options: RequestOptions = {},
    ): Promise<ArchivePage> {
      const params: Record<string, number> = { limit: query.limit ?? ARCHIVE_PAGE_SIZE };
      if (query.beforeSeq !== undefined) params.beforeSeq = query.beforeSeq;
      return parseStrict(
        archivePageSchema,
        await http.get(`${archivePath(spaceNo)}/messages`, { ...options, query: params }),
      );
    },

    async searchMessages(
      spaceNo: string,
      query: { keyword: string; beforeSeq?: number; limit?: number },
      options: RequestOptions = {},
    ) {
      const params: Record<string, string | number> = {
        keyword: query.keyword,
        limit: query.limit ?? ARCHIVE_SEARCH_SIZE,
      };
      if (query.beforeSeq !== undefined) params.beforeSeq = query.beforeSeq;
      return parseStrict(
        imMessagePageSchema,
        await http.get(`${archivePath(spaceNo)}/messages/search`, { ...options, query: params }),
      );
    },

    async fetchMessagesAround(
      spaceNo: string,
      aroundSeq: number,
      limit = ARCHIVE_AROUND_SIZE,
      options: RequestOptions = {},
    ) {
      return parseStrict(
        imMessageAroundPageSchema,
        await http.get(`${archivePath(spaceNo)}/messages/around`, { ...options, query: { aroundSeq, limit } }),
      );
    },

    async removeArchive(spaceNo: string, options: RequestOptions = {}): Promise<void> {
      await http.post(`${archivePath(spaceNo)}/remove`, options);
    },
  };
}

export type ArchiveApi = ReturnType<typeof createArchiveApi>;
