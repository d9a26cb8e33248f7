import type { DecryptResult, FileInfoResult } from '../../src/types'

/** A password document's summary, with any field replaced. */
export function fileInfoRecord(overrides: Partial<FileInfoResult> = {}): FileInfoResult {
  return {
    version: '1.0',
    cipher_algo: 'AES-GCM_AAD_256',
    encryption_mode: 'PASSWORD',
    kdf_algo: 'ARGON2id',
    file_name: 'report.pdf',
    is_streaming: false,
    chunk_count: null,
    encrypted_size: 5242880,
    supports_certificate: false,
    ...overrides,
  }
}

export function decryptSuccess(outputPath: string): DecryptResult {
  return { success: true, output_path: outputPath, file_name: 'report.pdf', error_key: null, error_message: null }
}

export function decryptFailure(message: string): DecryptResult {
  return {
    success: false,
    output_path: '',
    file_name: 'report.pdf',
    error_key: 'OSTRAK_ERROR_DECRYPTION',
    error_message: message,
  }
}
